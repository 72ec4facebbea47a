object Form1: TForm1
  Caption = 'Value types'
  LongText = 
    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +
    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +
    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  Wide = 'Grüße €'
  Utf8 = 'Ünïcode'
  Small = -5
  Medium = 1000
  Large = 100000
  Huge = 10000000000
  Ext = 1.5
  Sgl = 2.25s
  Money = 12.5c
  When = 45000.5d
  Dbl = 0.125f
  Flag = True
  Off = False
  Ref = nil
  Color = clBtnFace
  Target = Form1.Button1
  Anchors = [akLeft, akTop]
  Data = {0102FF}
  Items.Strings = (
    'a'
    'b'
    42)
  Columns = <
    item
      Caption = 'x'
    end
    item [3]
      Caption = 'y'
      Sub = <
        item
          Caption = 'z'
        end>
    end>
  inherited Button1: TButton [2]
    Caption = 'OK'
  end
  inline Frame1: TFrame1
  end
end
