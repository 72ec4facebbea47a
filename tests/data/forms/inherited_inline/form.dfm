inherited frmChild: TfrmChild
  Caption = 'Child'
  inherited Button1: TButton [2]
    Caption = 'Inherited'
  end
  inline Frame1: TFrame1 [0]
    inherited Edit1: TEdit
      Text = 'in the frame'
    end
  end
end
