object Form2: TForm2
  Left = 192
  Top = -8
  Caption = 'Main'#13#10'window'
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'Tahoma'
  Anchors = [akLeft, akTop]
  Tag = $FF
  Scale = 1.25
  Hint = 'a tab'#9'here and ''quotes'''
    + ' joined'
  object Panel1: TPanel
    Caption = 'Panel'
    object Button1: TButton
      Caption = '&OK'
      ShortCut = 16467
    end
  end
  object TImage
    Picture.Data = {
      0102030405060708
      090A}
    object Label1: TLabel
      Caption = 'inside an unnamed object'
    end
  end
  object Memo1: TMemo
    Lines.Strings = (
      'first'
      'second'
      'third')
    Items.Strings = (
      clRed
      'not a string list')
    Empty.Strings = ()
  end
  object ListView1: TListView
    Columns = <
      item
        Caption = 'Name'
        Width = 100
      end
      item
        Caption = 'Size'
        Sub = <
          item
            Caption = 'inner'
          end>
        Columns = <
          item
            Caption = 'same name'
          end>
      end>
  end
end
